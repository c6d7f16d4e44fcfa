// The main program's string table: the texts of result codes and of the messages its windows show.
#pragma once

// The text of string `id`; null when the table has none.
const char* load_program_string(int id);
