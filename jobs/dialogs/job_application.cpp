// The application object, the dialogs it offers the job services and the module's entry.
#include "jobs/dialogs/job_application.h"

#include <QApplication>

#include "jobs/dialogs/anal_vorn_ms.h"
#include "jobs/dialogs/batch_job_dialog.h"
#include "jobs/dialogs/data_file_chooser.h"
#include "jobs/dialogs/default_values_dialog.h"
#include "jobs/dialogs/gen_report_dialog.h"
#include "jobs/dialogs/message_box_dialogs.h"
#include "jobs/dialogs/result_options_window.h"
#include "jobs/dialogs/spc_to_lib_dialog.h"
#include "jobs/services/job_strings.h"

namespace {

// Connects the job services with the dialogs, in both directions. The entry function stores the
// caller's services in the one application object, where dialogs can reach them, and hands back a
// table of functions that open the dialogs. The table stays empty unless a QApplication exists; a
// plain QCoreApplication fails the cast and does not count, since widgets cannot be created under
// it.
bool application_exists() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The texts must be set before exec, which moves them into the controls. An empty retry or ignore
// text leaves that button hidden; the result is 5, 4 or 2.
int show_choice_box(const brenix::ChoiceBox& box) {
  MyMsgBox dialog;
  dialog.m_strCaption = box.caption;
  dialog.m_strText = box.text;
  dialog.m_strRetryText = box.retry_text;
  dialog.m_strIgnoreText = box.ignore_text;
  dialog.m_strCancelText = box.cancel_text;
  dialog.exec();
  return dialog.m_nResult;
}

void show_message_box(std::string_view caption, std::string_view text) {
  CMyMessageBox dialog;
  dialog.m_strCaption = caption;
  dialog.m_strText = text;
  dialog.exec();
}

}  // namespace

// Returns a pointer to the job string's own characters, not a copy the caller could own.
const char* JobApplication::title() const {
  return brenix::job_string(brenix::kApplicationTitle).data();
}

std::string JobApplication::profile() const {
  return brenix::kApplicationProfile;
}

// Created on the first call and shared by all later ones.
JobApplication& job_application() {
  static JobApplication application;
  return application;
}

brenix::JobDialogs job_dialogs() {
  // Without a Qt application (a program that has none) no dialog can be created.
  if (!application_exists()) return {};
  brenix::JobDialogs dialogs;
  dialogs.choice_box = show_choice_box;
  dialogs.message_box = show_message_box;
  dialogs.result_options = edit_result_options;
  dialogs.default_values = choose_default_values;
  dialogs.data_file = choose_data_files;
  dialogs.search_parameters = choose_search_parameters;
  dialogs.generate_report = generate_report;
  dialogs.batch_job = build_job_file;
  dialogs.spectra_to_library = copy_spectra_to_library;
  return dialogs;
}

extern "C" __attribute__((visibility("default"))) void brenix_job_dialogs(
    const brenix::JobServices* services, brenix::JobDialogs* dialogs) {
  // The services are stored even when the table comes back empty. Both pointers are dereferenced
  // unchecked, so neither may be null.
  job_application().set_services(*services);
  *dialogs = job_dialogs();
}
