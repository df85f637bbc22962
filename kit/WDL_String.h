#pragma once
// The kit's caller-owned string that path and text queries write into. A thin owner of
// a std::string: an empty string reads back as "" and never as a null pointer.

#include <cstddef>
#include <string>

class WDL_String
{
public:
  WDL_String() = default;

  // Replaces the content; a null or empty source leaves the string empty.
  void Set(const char* text) { mText.assign(text ? text : ""); }
  void Append(const char* text)
  {
    if (text)
      mText.append(text);
  }

  const char* Get() const { return mText.c_str(); }
  int GetLength() const { return static_cast<int>(mText.size()); }

private:
  std::string mText;
};
