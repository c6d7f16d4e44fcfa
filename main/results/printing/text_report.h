// The print job of the text report of the program-wide context's result.
#pragma once

class QWidget;

class PrintCanvas;

// The pages of the report on a canvas whose first page is begun: header, title block and body
// (its error shown), the last page ended unless the job was cancelled. The body's result.
int print_report_pages(QWidget* owner, PrintCanvas& canvas);

// Prints the report over `owner` (disabled while it prints) with the cancel window open: 1 when
// the job ran to its end, also after a body error or a cancel (which leaves no document), 0 when
// it did not start (no printer, the document could not begin, or another job prints).
int print_text_report(QWidget* owner);
