import QtQuick

// Placeholder: the supported-devices list comes with the application detail.
PopupPage {
    id: root

    function setMonitorList(name) { }
}
