// A printer provider for tests and benchmarks: the default printer and the print dialog's choice
// both print into one PDF file, whose path may change between jobs.
#pragma once

#include <QPrinter>
#include <string>

#include "main/results/printing/print_job.h"

namespace testing_support {

class PdfFilePrinter : public PrinterProvider {
 public:
  explicit PdfFilePrinter(const std::string* file) : file_(file) {}
  bool default_printer(QPrinter& printer) override { return to_file(printer); }
  bool ask(QWidget*, QPrinter& printer) override { return to_file(printer); }

 private:
  bool to_file(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(*file_));
    return true;
  }
  const std::string* file_;
};

}  // namespace testing_support
