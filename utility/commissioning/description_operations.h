// Device descriptions of the nodes: found by the node's identity (object
// 0x1018 read by SDO the first time a panel needs the description) or
// assigned by hand, kept per node until the node is removed or added anew.
// With a description the SDO panel names the entries and decodes responses;
// the lines of the lists themselves never change.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_COMMISSIONING_DESCRIPTION_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_DESCRIPTION_OPERATIONS_H

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "commissioning/node_descriptions.h"
#include "eds/description_library.h"

namespace hvx {

class Commissioning;

class DescriptionOperations {
 public:
  explicit DescriptionOperations(Commissioning &c);

  // The node's description. The first call for a present node without one
  // reads its identity (silently: a node that does not answer has none) and
  // looks for a matching file, provided any description file is there.
  DescriptionPtr forNode(int board, int node);
  // The description known so far, without any bus traffic.
  DescriptionPtr known(int board, int node) const;

  // Assigns the file to the node; the reader's message when it is refused
  // (the node keeps what it had).
  QString assign(int board, int node, const QString &path);

  // "Manufacturer device name" for a VAR, "Identity object: Vendor-ID" for a
  // sub-object; empty when not described.
  QString entryName(int board, int node, std::uint16_t index, std::uint8_t subIndex) const;
  // "VISIBLE_STRING ro"; empty when not described.
  QString entryType(int board, int node, std::uint16_t index, std::uint8_t subIndex) const;
  // Every described entry as (name, index, sub-index), for completing a name.
  struct Named {
    QString name;
    std::uint16_t index;
    std::uint8_t subIndex;
  };
  QList<Named> entries(int board, int node) const;

  // What a line of the node's SDO response list means: for a request line
  // the entry's name, for a response line the decoded value or abort
  // (previous: the line before it, the request). Empty when nothing is known.
  QString describeLine(int board, int node, const QString &line, const QString &previous) const;

 private:
  std::optional<NodeDescriptions::Identity> readIdentity(int board, int node);

  Commissioning &c_;
  NodeDescriptions &store_;
};

}  // namespace hvx

#endif
