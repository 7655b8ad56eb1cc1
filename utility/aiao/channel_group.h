// The 32 channels of one of the AI / AO window's group boxes: per channel a
// slider 0..FFFF, a four-digit value field, a caption and a scale.
#ifndef HVX_UTILITY_AIAO_CHANNEL_GROUP_H
#define HVX_UTILITY_AIAO_CHANNEL_GROUP_H

#include <QList>
#include <QObject>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace hvx {

class ChannelGroup : public QObject {
  Q_OBJECT
 public:
  // Makes the channels in box, hidden. Output channels ("AO") can be moved
  // and typed into; input channels ("AI") only show.
  ChannelGroup(QGroupBox *box, bool output);

  // Shows channels 0 .. count - 1 and hides the others.
  void showChannels(int count);
  int shownChannels() const { return shown_; }

  // Puts channel k's slider at value and its field to four hex digits,
  // without reporting the move as the user's.
  void setValue(int k, std::uint16_t value);
  // Puts only the slider, or only the field, there; also not reported.
  void setSlider(int k, std::uint16_t value);
  void setField(int k, std::uint16_t value);

  QSlider *slider(int k) const { return channels_[k].slider; }
  QLineEdit *field(int k) const { return channels_[k].field; }
  int indexOfSlider(const QObject *slider) const;
  int indexOfField(const QObject *field) const;

 private:
  struct Channel {
    QSlider *slider;
    QLineEdit *field;
    QLabel *caption;
    QList<QLabel *> scale;
  };
  QList<Channel> channels_;
  int shown_ = 0;
};

}  // namespace hvx

#endif
