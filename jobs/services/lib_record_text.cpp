// One library or result record held as text: kinds, fields, names and conversion.
#include "jobs/services/lib_record_text.h"
