// The lines of a component panel's RT list (control 1089): texts with their item data, shown
// through a list model so that thousands of lines cost one model reset.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

constexpr int kRtListCapacity = 8000;  // lines the RT list takes

struct RtListLine {
  std::string text;
  int item_data = 0;
};

class RtListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The text for display, the item data for Qt::UserRole.
  QVariant data(const QModelIndex& index, int role) const override;

  // Takes the lines in one reset; those beyond the capacity are refused.
  void set_lines(std::vector<RtListLine> lines);
  void clear() { set_lines({}); }
  int count() const { return static_cast<int>(lines_.size()); }
  const RtListLine& line(int row) const { return lines_[row]; }

 private:
  std::vector<RtListLine> lines_;
};
