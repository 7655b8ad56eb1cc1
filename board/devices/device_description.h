// The electronic data sheet (EDS) of a simulated slave, written from the
// very object dictionary the slave answers from, so the two cannot differ.
#pragma once

#include <string>

#include "devices/slave_config.h"

namespace hvx::devices {

// The description as EDS text; fileName goes into [FileInfo]. Defaults that
// follow the node id are written as $NODEID expressions.
std::string deviceDescription(const SlaveConfig &config, const std::string &fileName);

}  // namespace hvx::devices
