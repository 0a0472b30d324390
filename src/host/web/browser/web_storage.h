// The program's table file between visits: the program keeps it in a file of
// the page's memory, as on the desktop; the page keeps the file's bytes in the
// browser's storage under one key, written whole in one step, so a reload or
// a closed tab in the middle leaves the old table or the new one.
#pragma once

// The file, and how many of its bytes count.
void ConfigureStoredFile(const char* path, int maxBytes);

// The stored bytes into the file; without any, no file (the program makes
// it, empty, as it makes a missing one).
void PutStoredFile();

// The file's bytes into storage, when they changed since last stored.
void StoreFileIfChanged();
