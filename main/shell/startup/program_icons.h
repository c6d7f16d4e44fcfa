// The program's icons: "RODIVEDI", the program's own sign on the frame, its data windows and the
// About box, and "VORNLOGO", the search program's sign in the About box.
#pragma once

#include <QPixmap>

QPixmap program_icon();
QPixmap search_program_icon();
