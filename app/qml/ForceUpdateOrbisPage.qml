import QtQuick

// Placeholder: the required-update page of the program itself comes with the update pages.
// Like the real page it cannot be dismissed: it declares itself blocking.
Rectangle {
    id: root

    readonly property bool blocking: true
    property string iconSource: ResourcesPath.forceUpdatePageIconImage
    property var currentTarget: null

    signal confirmed()

    width: 392
    height: 412
    radius: 11
    color: "#FFFFFF"
}
