// What every window and panel works with: the network table, the current
// selection and the commissioning layer. Handed down by utility/app; nothing
// holds the main window.
#ifndef HVX_UTILITY_COMMON_CONTEXT_H
#define HVX_UTILITY_COMMON_CONTEXT_H

namespace hvx {

class Commissioning;
class NetworkTable;
class Selection;

struct Context {
  NetworkTable &table;
  Selection &selection;
  Commissioning &commissioning;
};

}  // namespace hvx

#endif
