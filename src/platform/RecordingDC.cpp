/*
 * Turns each drawing call into a RecordedOp appended to m_ops in call order, and answers text
 * measurements by arithmetic on the selected font's height. The drawing overrides start from Op,
 * which copies the current font, pen and brush, so a later selection leaves earlier entries
 * unchanged. OpsOfKind and FindText read the list back.
 */
#include "platform/RecordingDC.h"

#include <cstdlib>

int CRecordingDC::GetDeviceCaps(DeviceCap cap) const
{
    return m_caps.Of(cap);
}

DCSize CRecordingDC::GetTextExtent(const std::string& text) const
{
    // The height may be negative, so its magnitude is used. Halving is integer division and size()
    // counts bytes: height -13 and "abc" give 18 by 13.
    int height = std::abs(SelectedFont().height);
    return {int(text.size()) * (height / 2), height};
}

TextMetrics CRecordingDC::GetTextMetrics() const
{
    int height = std::abs(SelectedFont().height);
    return {height, height * 4 / 5, height / 8, height / 2};
}

RecordedOp CRecordingDC::Op(RecordedOp::Kind kind) const
{
    RecordedOp op{kind, {}, {}, {}, SelectedFont(), SelectedPen(), SelectedBrush(), {}};
    return op;
}

void CRecordingDC::DrawText(DCPoint device, const std::string& text)
{
    RecordedOp op = Op(RecordedOp::Kind::Text);
    op.a = device;
    op.text = text;
    m_ops.push_back(op);
}

void CRecordingDC::DrawLine(DCPoint from, DCPoint to)
{
    RecordedOp op = Op(RecordedOp::Kind::Line);
    op.a = from;
    op.b = to;
    m_ops.push_back(op);
}

void CRecordingDC::DrawRectangle(const DCRect& box)
{
    RecordedOp op = Op(RecordedOp::Kind::Rectangle);
    op.a = {box.left, box.top};
    op.b = {box.right, box.bottom};
    m_ops.push_back(op);
}

void CRecordingDC::DrawEllipse(const DCRect& box)
{
    RecordedOp op = Op(RecordedOp::Kind::Ellipse);
    op.a = {box.left, box.top};
    op.b = {box.right, box.bottom};
    m_ops.push_back(op);
}

void CRecordingDC::SetClip(const std::optional<DCRect>& deviceRect)
{
    RecordedOp op = Op(RecordedOp::Kind::Clip);
    op.clip = deviceRect;
    m_ops.push_back(op);
}

std::vector<RecordedOp> CRecordingDC::OpsOfKind(RecordedOp::Kind kind) const
{
    std::vector<RecordedOp> ops;
    for (const auto& op : m_ops)
        if (op.kind == kind) ops.push_back(op);
    return ops;
}

// The pointer refers into m_ops, so recording another op may invalidate it; OpsOfKind returns
// copies instead.
const RecordedOp* CRecordingDC::FindText(const std::string& text) const
{
    for (const auto& op : m_ops)
        if (op.kind == RecordedOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}
