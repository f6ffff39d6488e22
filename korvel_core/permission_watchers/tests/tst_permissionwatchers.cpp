// Placeholder replaced below.
#include <test_support/TestMain.h>
#include <QObject>
class tst_PermissionWatchers : public QObject
{
    Q_OBJECT
};
KORVEL_TEST_CLASS(tst_PermissionWatchers)
#include "tst_permissionwatchers.moc"
