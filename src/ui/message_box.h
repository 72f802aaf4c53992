// Message boxes: a kind, a text and a set of buttons.
#pragma once

#include <string>

#include "ui/modal_result.h"

namespace penna::platform {

enum class MessageKind { Error, Warning, Information, Confirmation };

// Buttons of a message box, combined with |.
enum MessageButtons : unsigned {
  kButtonOk = 1,
  kButtonCancel = 2,
  kButtonYes = 4,
  kButtonNo = 8,
  kButtonAll = 16,
};

struct MessageBoxRequest {
  MessageKind kind = MessageKind::Information;
  std::string text;  // "\r" starts a new line
  unsigned buttons = kButtonOk;
  int help_context = 0;
  // Screen position of the box's top left corner; the window system's choice when not placed.
  bool placed = false;
  int left = 0;
  int top = 0;
};

}  // namespace penna::platform
