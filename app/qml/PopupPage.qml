import QtQuick
import QtQuick.Controls

// The one kind of modal popup: it darkens the window's content and centres what its loader
// holds. A loaded item that declares itself blocking (a forced update) cannot be dismissed.
Popup {
    id: popup

    property alias contentLoader: loader
    readonly property bool blocking: loader.item !== null && loader.item.blocking === true

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: blocking ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    background: Rectangle {
        color: "#80000000"
        radius: 8
    }

    contentItem: Item {
        Loader {
            id: loader
            anchors.centerIn: parent
        }
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onClose() { popup.close() }
    }

    // A new item translates its texts anew; the opener's settings belonged to the old one.
    Connections {
        target: languageManager
        function onLanguageChanged() {
            if (loader.status !== Loader.Ready || loader.source.toString() === "")
                return
            console.log("Refreshing Popup Content for new language")
            const source = loader.source
            loader.source = ""
            loader.source = source
        }
    }
}
