// The Statistics menu's regression commands: Simple (X,Y), Multiple and
// Point Estimate, and Nonlinear Regression.
#pragma once

class CKeloDoc;
class CMainFrame;

void OnStatSimple(CKeloDoc& doc, CMainFrame& frame);
void OnStatMultiple(CKeloDoc& doc, CMainFrame& frame);
void OnStatPointEstimate(CKeloDoc& doc, CMainFrame& frame);
void OnStatNonlinear(CKeloDoc& doc, CMainFrame& frame);
