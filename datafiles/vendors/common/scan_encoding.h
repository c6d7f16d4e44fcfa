// ScanEncoding: what a vendor writer's encoder made of the points of one scan.
#pragma once

namespace dorax::vendor {

enum class ScanEncoding {
  kWhole,          // every point stored
  kPointsDropped,  // stored without the points that have no encoding in the format
  kRefused,        // the scan as a whole has no encoding; nothing is stored
};

}  // namespace dorax::vendor
