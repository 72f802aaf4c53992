/*
 * Links the living service objects into a stack through previous_, and System() returns its top.
 */
#include "platform/os/system_services.h"

namespace penna::platform {

namespace {
SystemServices* current_system = nullptr;
}  // namespace

SystemServices::SystemServices() : previous_(current_system) { current_system = this; }

SystemServices::~SystemServices() {
  if (current_system == this) current_system = previous_;
}

SystemServices& System() {
  if (current_system) return *current_system;
  // Its constructor also sets current_system, so later calls return above.
  static SystemServices process_services;
  return process_services;
}

}  // namespace penna::platform
