// The Statistics menu's regression commands: Simple (X,Y), Multiple and
// Point Estimate, and Nonlinear Regression.
#pragma once

class CKeloDoc;
class QWidget;

void OnStatSimple(CKeloDoc& doc, QWidget& parent);
void OnStatMultiple(CKeloDoc& doc, QWidget& parent);
void OnStatPointEstimate(CKeloDoc& doc, QWidget& parent);
void OnStatNonlinear(CKeloDoc& doc, QWidget& parent);
