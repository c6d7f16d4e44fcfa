// The exports of the job library, with the export list that keeps each one's ordinal.
//
// Export list (ordinal: name; decorated Windows name where the export had one), as far as built:
//    1: GetJobName
//    2: OpenGCMSFile
//    3: AnalyzeVORNMS
//    4: SRDefaultDlg
//    5: AutoFix
//    6: YesNo
//    7: IsFileGood
//    8: GetFileAtrib
//    9: BuildReportForJob
//   10: BuildOutputFileName
//   11: GenerateReport
//   12: SettingDeleteResults
//   13: DeleteResults
//   14: BuildFileName
//   15: OpenMailSlotForHP
//   16: CheckMailSlotForHP
//   17: GetParentDir
//   18: FormatFromType
//   19: CopySpec2Lib
//   20: FitPathToCtrl (in the Qt control library, jobs/dialogs/fitted_path.h)
//   21: GetPathVORNMSLib
//   22: FreeNMLibs
//   23: IsPerkinElmer
//   24: OptionsUpdateParameter
//   25: CreateReport
//   26: BuildAndSearchVORN
//   27: MergeFINs
//   28: RenameResult
//   29: BuildPerformanceDataBase
//   30: GetLibRecord
//   31: GetSpecFromString
//   32: MyMessage
//   33: ExtractOptionsCommandEx (_ExtractOptionsCommandEx@12)
//   34: GetInstMethodRI (_GetInstMethodRI@24)
//   35: ReplaceExtension (_ReplaceExtension@12)
//  100: free_vornms_io
//  101: get_elu_handle
//  102: init_vornms_io
//  103: release_elu_handle
//  104: set_max_ncomp
//  105: write_vornms_final_result
#pragma once

#include "jobs/dialogs/search_parameters.h"
#include "jobs/dialogs/unattended_search.h"
#include "jobs/services/batch_job.h"
#include "jobs/services/build_report.h"
#include "jobs/services/data_file_probes.h"
#include "jobs/services/dialog_exports.h"
#include "jobs/services/elu_handle.h"
#include "jobs/services/fin_merge.h"
#include "jobs/services/format_from_type.h"
#include "jobs/services/hp_mailslot.h"
#include "jobs/services/inst_method_ri.h"
#include "jobs/services/library_list.h"
#include "jobs/services/message_boxes.h"
#include "jobs/services/option_file.h"
#include "jobs/services/performance_report.h"
#include "jobs/services/record_exports.h"
#include "jobs/services/result_deletion.h"
#include "jobs/services/result_names.h"
#include "jobs/services/result_variants.h"
#include "jobs/services/search_connection.h"
#include "jobs/services/search_result_file.h"
#include "jobs/services/spectra_to_library.h"
#include "jobs/services/spectrum_from_text.h"
