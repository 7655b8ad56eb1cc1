// "About": logo, title and version.
#ifndef HVX_UTILITY_ABOUT_SUB_ABOUT_H
#define HVX_UTILITY_ABOUT_SUB_ABOUT_H

#include <QWidget>

class TSub_About : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_About(QWidget *parent = nullptr);
};

#endif
