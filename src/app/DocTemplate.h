// A document template: how one kind of document window is made. The three
// templates share the document and the child frame and differ in the view.
#pragma once

#include <functional>

class CAppView;
class CKeloDoc;
class CMDIGChildWnd;
class CViewBase;

class CDocTemplate {
public:
    using Factory = std::function<CAppView*(CKeloDoc&)>;
    using Matcher = std::function<bool(CViewBase*)>;

    // `factory` may be empty while the view kind is not available; the
    // template then makes no windows.
    CDocTemplate(Factory factory, Matcher matcher)
        : m_factory(std::move(factory)), m_matcher(std::move(matcher)) {}

    bool CanCreate() const { return static_cast<bool>(m_factory); }
    bool Matches(CViewBase* view) const { return m_matcher && m_matcher(view); }
    // A new child frame with a new view of `doc`, for the main frame to
    // place in its MDI area; nullptr when the template cannot make one.
    CMDIGChildWnd* CreateNewFrame(CKeloDoc& doc) const;
    // Shows the frame and gives its view the first update.
    void InitialUpdateFrame(CMDIGChildWnd* child) const;

    template <class View>
    static Matcher MatchKind()
    {
        return [](CViewBase* v) { return dynamic_cast<View*>(v) != nullptr; };
    }

private:
    Factory m_factory;
    Matcher m_matcher;
};
