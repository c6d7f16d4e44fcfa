// Classifying the components of a component (.ELU) file: substructure classes of the outside
// classifier, rule-library classes, similarity groups and the comparison with a second file, each
// written after the "|CL" tag of the components' NAME lines.
#pragma once

struct ClassifierTable;
struct ViewDataHeader;

// CLASSIDEN bits.
constexpr int kClassSubstructure = 1;
constexpr int kClassRules = 2;
constexpr int kClassSimilarity = 4;
constexpr int kClassComparison = 8;

constexpr int kSuperClassCount = 85;  // named classes the classifier rows fold into
constexpr int kClassWriteFailed = -3;

// Classifies the components of `elu_path` by the CLASSIDEN `bits`; the class and rule files lie
// in `class_folder` (the program folder when empty). Returns 0 when nothing was asked, -1 when the
// file cannot be read or the classifier table cannot be had, else the number of components.
int classify_elu_components(int bits, const char* elu_path, const char* class_folder,
                            const ClassifierTable* view_table, const char* second_path);

// Classifies the spectrum of the view's classifier table; the table then holds the 85 named
// classes in rows 1 to 85, and 86 classes in use. Returns the classifier's result, -1 without a
// table.
int classify_spectrum_ms_class(ViewDataHeader* view);

// The display's command: -1 unless the path ends in ".elu" (any case) after at least one
// character; else classifies it with the view's settings and table, comparing with the other data
// set's component file of the data window when there is one, and returns 0.
int classify_elu_file(ViewDataHeader* view, const char* path);
