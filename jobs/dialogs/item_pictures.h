// The small pictures of the job library's owner-drawn lists, by their resource ids: folders and
// drives, the kinds of data files, and the check boxes of the check list. White is the
// transparent colour of every picture.
#pragma once

#include <QImage>

// Folders, drives and data-file kinds (17 x 15 pixels; 148 is 17 x 16).
constexpr int kParentFolderPicture = 130;
constexpr int kFolderPicture = 131;
constexpr int kCdDrivePicture = 132;
constexpr int kFixedDiskPicture = 133;
constexpr int kNetworkDrivePicture = 134;
constexpr int kRemovableDrivePicture = 135;
constexpr int kUnusedListPicture = 136;  // given to the entry list, shown by no entry
constexpr int kAgilentDataPicture = 137;
constexpr int kHeaderFolderPicture = 138;
constexpr int kFinniganPicture = 139;
constexpr int kNetCdfPicture = 140;
constexpr int kBrukerPicture = 141;
constexpr int kShimadzuPicture = 142;
constexpr int kVarianPicture = 143;
constexpr int kMicromassPicture = 148;
constexpr int kXcaliburPicture = 154;
constexpr int kInficonPicture = 155;
constexpr int kShraderPicture = 156;
constexpr int kKratosPicture = 160;
constexpr int kMzXmlPicture = 166;
// The check list's boxes (12 x 15 pixels).
constexpr int kCheckedPicture = 149;
constexpr int kUncheckedPicture = 150;
constexpr int kCheckedSelectedPicture = 151;

// The picture of the id; a null image for an id that names none.
QImage item_picture(int id);
