/*
 * Shows the hidden main form and waits until it is exposed, then opens the input dialog modally
 * over it and measures the dialog's frame centre from inside the modal loop. The test passes when
 * the two centres differ by at most 8, summed over x and y. The main form is hidden again
 * afterwards, as the other tests expect.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/dialogs/modal.h"
#include "tests/dialogs/owner.h"
#include "transfer/inputform.h"
#include "ui/application.h"
#include "ui/testing.h"

namespace {

TEST(OwnerFormCenter, DialogOpensCentredOverTheMainForm) {
  ui::Form& main = testing_support::OwnerForm();
  main.Show();
  ASSERT_TRUE(ui::testing::WaitExposed(main));
  TInputForm input;
  const ui::testing::Point expected = ui::testing::FrameCenter(main);
  ui::testing::Point seen;
  testing_support::ModalScript script([&](ui::Form& d) {
    seen = ui::testing::FrameCenter(d);
    ui::testing::Press(ui::testing::Key::Escape);
  });
  input.Form().ShowModal();
  main.Hide();
  // Within the rounding of halving odd sizes.
  EXPECT_LE(std::abs(seen.x - expected.x) + std::abs(seen.y - expected.y), 8)
      << "dialog centred at " << seen.x << "," << seen.y;
}

}  // namespace
