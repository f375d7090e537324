// The 'b' key: the level is suspended for a command shell and resumed after.
#pragma once

void shell_escape();
