// A fixture for search tests: the program with one empty edit window and the shared search state.
#pragma once

#include <string>

#include "support/penna_fixture.h"

namespace penna::test_support {

class SearchTest : public PennaTest {
 protected:
  void SetUp() override {
    Launch();
    frame().FileNewClick();
    w = active();
    o = program().SearchOptions.get();
  }
  // The text with a selection; the idle refresh after it, as the dialogs read the selection of the last one.
  void Load(const std::string& text, int start = 0, int length = 0) {
    w->Memo->LoadText(text);
    w->Memo->SetSelStart(start);
    if (length) w->Memo->SetSelLength(length);
    Idle();
  }
  int sel() const { return w->Memo->SelStart(); }
  int len() const { return w->Memo->SelLength(); }
  std::string text() const { return w->Memo->Text(); }

  TFileWindow* w = nullptr;
  T_SearchOptions* o = nullptr;
};

}  // namespace penna::test_support
