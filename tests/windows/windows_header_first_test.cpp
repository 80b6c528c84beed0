// A Windows program that includes <windows.h> before the kit's header still calls the kit's
// LoadImage, not the macro <windows.h> makes of the name (LoadImageA): this compiles, links
// against the kit's symbol, and gets the kit's answer.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

TEST(WindowsHeaderFirst, LoadImageIsTheKits) {
  kit::ClearError();
  EXPECT_FALSE(LoadImage(0, "any.png"));
  EXPECT_EQ(kit::LastError(), kit::KitError::BadNumber);
}
