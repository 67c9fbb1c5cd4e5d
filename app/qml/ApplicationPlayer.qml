import QtQuick

// Placeholder: the media player comes with the application detail.
PopupPage {
    id: root

    function setInformation(source, thumbnail) { }
}
