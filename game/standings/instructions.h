// The instructions viewer: Toolshac.Hlp, seventeen lines a page, at most
// seven pages, with three example card windows on page 3.
#pragma once

// Pages the help file to the caller; returns after "Press Any Key" or at once
// (on a cleared screen) when the file cannot be opened.
void show_instructions();
