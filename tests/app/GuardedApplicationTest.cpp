// The program's application object keeps every failure of a handler out of
// Qt's event loop: the user sees its message and the program goes on.
#include <stdexcept>

#include <QTest>

#include "GuiTestSupport.h"
#include "app/GuardedApplication.h"
#include "platform/Abort.h"
#include "platform/Strings.h"

namespace {

// Fails in its event handler as it is told.
class CFailingReceiver : public QObject {
public:
    int m_nKind = 0;
    bool event(QEvent*) override
    {
        if (m_nKind == 0) AbortWithMessage(IDS_GRAPH_SCALE_FAILED);
        if (m_nKind == 1) throw std::bad_alloc();
        throw std::logic_error("handler");
    }
};

} // namespace

class GuardedApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void aFailingHandlerEndsInItsMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("message");
        QTest::newRow("abort after its message") << 0 << int(IDS_GRAPH_SCALE_FAILED);
        QTest::newRow("out of memory") << 1 << int(IDS_OUT_OF_MEMORY);
        QTest::newRow("any other failure") << 2 << int(IDS_COMMAND_FAILED);
    }

    void aFailingHandlerEndsInItsMessage()
    {
        QFETCH(int, kind);
        QFETCH(int, message);
        CRecordingServices rec;
        CScopedServices scope(rec);
        CFailingReceiver receiver;
        receiver.m_nKind = kind;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
        QCOMPARE(rec.MessageIds(), std::vector<int>{message});
    }
};

int main(int argc, char** argv)
{
    CGuardedApplication app(argc, argv);
    GuardedApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GuardedApplicationTest.moc"
