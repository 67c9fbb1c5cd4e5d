import QtQuick

// Placeholder: the monitor tabs and the recommended cards come with the application pages.
// It already carries what the window addresses: the chosen monitor and the resets.
Rectangle {
    id: root

    property string currentMonitorName: ""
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
