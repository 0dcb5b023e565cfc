#pragma once

#include <string>

#include "kestrune/platform/Api.h"

namespace kestrune {

// The environment probe's failure; its text names the full source path.
class TarnellException {
public:
  TarnellException(const char* path, int line, const std::string& text);
  TarnellException(const TarnellException& other);
  TarnellException& operator=(const TarnellException& other);
  virtual ~TarnellException();

  virtual int code() const { return errorCode; }
  virtual void setCode(int value) { errorCode = value; }
  virtual platform::BSTR textBSTR() const;  // a new copy; the caller frees it
  virtual std::string message() const;

private:
  int reserved = 0;
  int errorCode = 0;
  platform::BSTR text = nullptr;
};

}  // namespace kestrune
