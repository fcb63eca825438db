// Standard output, which carries the error message and nothing else. Each platform
// writes the text its own way (DOS turns "\n" into carriage return and line feed).
#pragma once

void stdout_write(const char *text);
