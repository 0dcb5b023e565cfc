/*
 * Converting a BSTR to a std::string ends at the first NUL, while copying keeps the whole stored
 * length; both take a null pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "system/BstrConversions.h"

using namespace kestrune;

TEST(BstrConversions, StopsAtTheFirstNulAndCopiesWhole) {
  EXPECT_EQ(bstrToString(nullptr), "");
  std::u16string wide = u"abc";
  wide.push_back(0);
  wide += u"déf";
  // Seven units go in, NUL included, so both byte lengths are 14.
  platform::BSTR b = platform::sysAllocStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()));
  EXPECT_EQ(bstrToString(b), "abc");  // stops at the first NUL
  platform::BSTR c = bstrCopy(b);
  EXPECT_EQ(platform::sysStringByteLen(c), platform::sysStringByteLen(b));
  EXPECT_EQ(bstrCopy(nullptr), nullptr);
  platform::sysFreeString(b);
  platform::sysFreeString(c);
}
