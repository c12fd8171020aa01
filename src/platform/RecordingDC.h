// A device context for tests: it draws nothing and keeps every primitive
// with the objects selected at the time, so geometry can be checked to the
// device unit. Text is measured with a fixed rule: every character is half
// the font height wide and the cell is as high as the font.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

struct RecordedOp {
    enum class Kind { Text, Line, Rectangle, Ellipse, Clip };
    Kind kind;
    // Device units: the text's cell corner, a line's ends, a box's corners.
    DCPoint a;
    DCPoint b;
    std::string text;
    FontDesc font;
    PenDesc pen;
    BrushDesc brush;
    std::optional<DCRect> clip;  // for Clip: the new clip, none when removed
};

class CRecordingDC : public CDeviceContext {
public:
    explicit CRecordingDC(const DeviceCaps& caps = {}, bool printing = false)
        : m_caps(caps), m_bPrinting(printing) {}

    int GetDeviceCaps(DeviceCap cap) const override;
    bool IsPrinting() const override { return m_bPrinting; }
    DCSize GetTextExtent(const std::string& text) const override;
    TextMetrics GetTextMetrics() const override;

    std::vector<RecordedOp> m_ops;

    std::vector<RecordedOp> OpsOfKind(RecordedOp::Kind kind) const;
    // The first text op with exactly this text, or nullptr.
    const RecordedOp* FindText(const std::string& text) const;

protected:
    void DrawText(DCPoint device, const std::string& text) override;
    void DrawLine(DCPoint from, DCPoint to) override;
    void DrawRectangle(const DCRect& box) override;
    void DrawEllipse(const DCRect& box) override;
    void SetClip(const std::optional<DCRect>& deviceRect) override;

private:
    RecordedOp Op(RecordedOp::Kind kind) const;

    DeviceCaps m_caps;
    bool m_bPrinting;
};
