// The RT list's model.
#include "main/display/panels/rt_list_model.h"

// Serves stored lines to a list view as a flat model, one row a line and no rows below a valid
// parent, and swaps them all within one reset.
int RtListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant RtListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const RtListLine& l = lines_[index.row()];
  if (role == Qt::DisplayRole) return QString::fromLatin1(l.text.c_str());
  if (role == Qt::UserRole) return l.item_data;
  return {};
}

void RtListModel::set_lines(std::vector<RtListLine> lines) {
  // Cut before the reset begins, so a view asking again never gets a row count above the capacity.
  if (lines.size() > static_cast<std::size_t>(kRtListCapacity)) lines.resize(kRtListCapacity);
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}
