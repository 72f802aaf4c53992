// Every test runs with services of its own (files, short names, folders, clipboard, printer), made
// before its fixture and gone after it, so that no test sees what an earlier one left.
#include <gtest/gtest.h>

#include <memory>

#include "ui/services.h"

namespace {

class FreshServices : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { services_ = std::make_unique<penna::platform::Services>(); }
  void OnTestEnd(const testing::TestInfo&) override { services_.reset(); }

 private:
  std::unique_ptr<penna::platform::Services> services_;
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshServices);
  return true;
}();

}  // namespace
