// Control ids of the regression dialogs (templates 111, 112, 114) and of the
// Build Equation form (template 106). Several ids repeat between templates,
// as the templates number their controls independently.
#pragma once

namespace RegIds {

// Shared by several templates.
inline constexpr int kIdOk = 3;               // "Record"
inline constexpr int kIdCancel = 2;           // "Close" / "Cancel"
inline constexpr int kIdCalculate = 1063;
inline constexpr int kIdStdError = 1079;
inline constexpr int kIdRSquare = 1080;

// Simple Linear Regression (X, Y), template 112.
inline constexpr int kIdVariableList = 1001;
inline constexpr int kIdYName = 1002;
inline constexpr int kIdXCheck = 1003;
inline constexpr int kIdYCheck = 1004;
inline constexpr int kIdXName = 1007;
inline constexpr int kIdFormList = 1116;
inline constexpr int kIdBestRSquare = 1118;
inline constexpr int kIdBestStdErr = 1119;
inline constexpr int kIdCompareForms = 1120;
inline constexpr int kIdRefine = 1121;
inline constexpr int kIdFormsOnYScale = 1122;

// The Weights choice of the fitting dialogs and forms, and the new point's
// sigma of the Point Estimate dialog.
inline constexpr int kIdWeightsKind = 1150;
inline constexpr int kIdWeightsColumn = 1151;
inline constexpr int kIdWeightsAbsolute = 1152;
inline constexpr int kIdSigmaXColumn = 1153;
inline constexpr int kIdPointSigma = 1154;
inline constexpr int kIdInfluence = 1155;

// Point Estimate, template 111.
inline constexpr int kIdValues = 1093;
inline constexpr int kIdConfidence = 1101;
inline constexpr int kIdPredictedLabel = 1113;
inline constexpr int kIdPredicted = 1114;
inline constexpr int kIdConfidenceLabel = 1115;
inline constexpr int kIdPredictionLabel = 1116;
inline constexpr int kIdConfidenceInterval = 1117;
inline constexpr int kIdPredictionInterval = 1118;
// The name and mean statics, used in pairs in this order.
inline constexpr int kNameStaticIds[10] = {1090, 1091, 1092, 1094, 1095,
                                           1096, 1097, 1098, 1099, 1100};
inline constexpr int kMeanStaticIds[10] = {1102, 1103, 1104, 1105, 1106,
                                           1107, 1108, 1109, 1110, 1111};

// Select Reports to Record, template 114.
inline constexpr int kIdRegressionEquation = 1082;
inline constexpr int kIdAnova = 1083;
inline constexpr int kIdResidualList = 1084;
inline constexpr int kIdCorrelationMatrix = 1085;
inline constexpr int kIdIntervals = 1088;
inline constexpr int kIdReportConfidence = 1089;

// Build Equation form, template 106.
inline constexpr int kIdPictureGroup = 1042;
inline constexpr int kIdVariableChoice = 1075;
inline constexpr int kIdTransformChoice = 1076;
inline constexpr int kIdClearEquation = 1081;
inline constexpr int kIdCloseForm = 1086;
inline constexpr int kIdDefaultData = 1087;
inline constexpr int kSlotCount = 11;
inline constexpr int kSlotRadioIds[kSlotCount] = {1064, 1065, 1066, 1067, 1068, 1069,
                                                  1070, 1071, 1072, 1073, 1074};
inline constexpr int kSlotVariableIds[kSlotCount] = {1040, 1043, 1044, 1045, 1046, 1047,
                                                     1048, 1049, 1050, 1051, 1052};
inline constexpr int kSlotTransformIds[kSlotCount] = {1041, 1053, 1054, 1055, 1056, 1057,
                                                      1058, 1059, 1060, 1061, 1062};

} // namespace RegIds
