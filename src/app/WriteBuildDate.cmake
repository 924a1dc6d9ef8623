# Writes the date of the build into OUTPUT for the About box, and leaves the
# file alone while the date stays the same, so nothing is compiled again
# within a day. SOURCE_DATE_EPOCH, when set, fixes the date (reproducible
# builds); the day is the one in UTC.
string(TIMESTAMP year "%Y" UTC)
string(TIMESTAMP month "%m" UTC)
string(TIMESTAMP day "%d" UTC)
math(EXPR month "${month}")
math(EXPR day "${day}")
set(text "#pragma once\n\n// Written by WriteBuildDate.cmake at every build.\nnamespace BuildDate {\ninline constexpr int Year = ${year};\ninline constexpr int Month = ${month};\ninline constexpr int Day = ${day};\n} // namespace BuildDate\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
