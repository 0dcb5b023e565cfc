/*
 * Checks that the exception builds its message from path, line number and text, and that a copy
 * carries both code and message.
 */
#include <gtest/gtest.h>

#include "system/BstrConversions.h"
#include "system/TarnellException.h"

using kestrune::TarnellException;

TEST(TarnellException, NamesTheFullPathAndSurvivesCopies) {
  TarnellException e("/src/resources/Environment.cpp", 169, "no folder");
  const std::string expected = "/src/resources/Environment.cpp line 169 : no folder";
  EXPECT_EQ(e.message(), expected);
  EXPECT_EQ(e.code(), 0);
  e.setCode(5);

  TarnellException copy = e;
  EXPECT_EQ(copy.code(), 5);
  platform::BSTR text = copy.textBSTR();
  EXPECT_EQ(kestrune::bstrToString(text), expected);
  // The caller frees the BSTR, after the comparison has read it.
  platform::sysFreeString(text);
  copy = TarnellException("x", 1, "y");
  EXPECT_EQ(copy.message(), "x line 1 : y");
  // Assigning over the copy must not reach the source's text.
  EXPECT_EQ(e.message(), expected);
}
