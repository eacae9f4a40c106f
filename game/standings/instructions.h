// The instructions viewer: Toolshac.Hlp, a page at a time.
#pragma once

void show_instructions();
