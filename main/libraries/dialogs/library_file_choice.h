// Choosing the library file of a slot through the common file dialogs: opening one, saving the
// shown one under a new name, creating an empty one, and saving the current component as a
// one-record spectrum file.
#pragma once

class QWidget;
struct PlotView;

enum LibraryFileMode : int {
  kOpenLibrary = 1,    // "Select Target Library", "Select Source Library"
  kSaveLibraryAs = 2,  // "Save Library As"
  kSaveComponent = 3,  // "Save Component As"
  kCreateLibrary = 4,  // "Create New Library"
};
constexpr int kLibraryOpenHelp = 1048;  // help context of the open dialogs
constexpr int kLibrarySaveHelp = 1080;  // and of the save dialogs

// Mode 1: 1 when another library was chosen (the slot's file is closed, the path taken and its
// time forgotten, so that the next fill indexes it), -1 for the slot's own library, 0 when
// cancelled. Modes 2 to 4: 1 when done, 0 otherwise. The view's spectrum popup is disabled while
// the dialog runs.
int choose_library_file(QWidget* dialog, const char* title, int mode, int slot_number,
                        PlotView& view);
