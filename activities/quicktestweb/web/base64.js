// Base64 of UTF-8 text for the quick-test page.
var Base64 = {
    encode: function (text) {
        return window.btoa(unescape(encodeURIComponent(String(text))));
    },
    decode: function (data) {
        return decodeURIComponent(escape(window.atob(String(data))));
    }
};
