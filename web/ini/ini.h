// The browser build's reader of settings.ini.  The native build parses the
// file with Debian's libinih, which has no WebAssembly build; this is the
// part of its interface the settings use (ini_parse_stream), with the same
// types and the same rules for the file's few kinds of line.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
typedef char* (*ini_reader)(char* str, int num, void* stream);

// Calls `handler` for every "name = value" (or "name: value") line, with
// the section it stands in.  Lines starting with ';' or '#' are comments; a
// ';' after a blank ends a value.  Returns 0.
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

#ifdef __cplusplus
}
#endif
