import QtQuick

// Placeholder: the catalogue sections come with the application pages. It already carries
// what the window and the menu address: the item masks, the target mask and the resets.
Rectangle {
    id: root

    enum Item {
        MonitorSeries = 2,
        Utilities = 4,
        SupportForMonitor = 8,
        Others = 9
    }

    property int targetItem: ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities
    property var confirmPage: null
    property var tutorialPage: null
    property var supportDevices: null
    property var applicationPlayer: null
    property int resetCount: 0
    property int applicationListResetCount: 0

    color: "#FFFFFF"

    function resetPage() { ++resetCount }
    function resetApplicationList() { ++applicationListResetCount }
}
