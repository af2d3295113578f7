// What of a title the window system can show. A title bar is never wider than the widest screen,
// and no character of its font is narrower than the narrowest one; the characters beyond what
// fits then can never be seen, in the title bar or in a taskbar button, yet a compositor lays
// out every character it is sent, sixty times a second at the ticker's fastest.
#pragma once

#include <string>
#include <string_view>

namespace qtbackend {

// The title (UTF-8) cut after the most characters the widest screen of the session could show in
// one title bar, were each as narrow as the title font's narrowest; characters that take no room
// (combining marks, format characters) are kept with the one before them. A short title goes whole
// without measuring the font. Bytes that are no UTF-8 come out as U+FFFD, as Qt shows them.
std::string fittedTitle(std::string_view title);

}  // namespace qtbackend
