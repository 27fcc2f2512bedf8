// The editor's side of the document: design mode, the last selection, change
// reports and inserts. Runs in the application world; the document's own
// scripts never run.
(function () {
    'use strict';
    if (window.__htmled)
        return;
    var ed = window.__htmled = { saved: null, quiet: false, bridge: null };
    document.designMode = 'on';

    function ensureBody() {
        if (!document.body)
            document.documentElement.appendChild(document.createElement('body'));
        return document.body;
    }
    function inBody(r) {
        return r && document.body && document.body.contains(r.commonAncestorContainer);
    }
    document.addEventListener('selectionchange', function () {
        var s = document.getSelection();
        if (s && s.rangeCount > 0) {
            var r = s.getRangeAt(0);
            if (inBody(r))
                ed.saved = r.cloneRange();
        }
    });
    document.addEventListener('input', function () {
        if (!ed.quiet && ed.bridge)
            ed.bridge.changed();
    }, true);
    // No link or form takes the document anywhere.
    document.addEventListener('click', function (e) {
        if (e.target && e.target.closest && e.target.closest('a, form'))
            e.preventDefault();
    }, true);
    document.addEventListener('submit', function (e) { e.preventDefault(); }, true);

    // Puts the caret back where it last was, or at the end of the body.
    ed.restore = function () {
        var body = ensureBody();
        var s = document.getSelection();
        var r = ed.saved;
        if (!inBody(r)) {
            r = document.createRange();
            r.selectNodeContents(body);
            r.collapse(false);
        }
        s.removeAllRanges();
        s.addRange(r);
    };
    ed.remember = function () {
        var s = document.getSelection();
        if (s && s.rangeCount > 0 && inBody(s.getRangeAt(0)))
            ed.saved = s.getRangeAt(0).cloneRange();
    };
    ed.command = function (name, value) {
        ed.restore();
        ed.quiet = true;
        var ok = false;
        try {
            ok = document.execCommand(name, false, value === undefined ? null : value);
        } finally {
            ed.quiet = false;
        }
        ed.remember();
        return ok;
    };
    ed.insert = function (html) {
        if (html === '')
            return true;
        return ed.command('insertHTML', html);
    };
    ed.html = function () {
        var dt = document.doctype, s = '';
        if (dt) {
            s = '<!DOCTYPE ' + dt.name;
            if (dt.publicId)
                s += ' PUBLIC "' + dt.publicId + '"';
            else if (dt.systemId)
                s += ' SYSTEM';
            if (dt.systemId)
                s += ' "' + dt.systemId + '"';
            s += '>\n';
        }
        return s + document.documentElement.outerHTML;
    };
    ed.text = function () {
        return document.body ? document.body.innerText : '';
    };
    ed.localImages = function () {
        var out = [];
        var imgs = document.images;
        for (var i = 0; i < imgs.length; ++i) {
            var src = imgs[i].src || '';
            if (src.indexOf('file:') === 0)
                out.push({ index: i, url: src });
        }
        return out;
    };
    ed.setImage = function (index, url) {
        var img = document.images[index];
        if (!img)
            return false;
        img.setAttribute('src', url);
        return true;
    };

    ed.connect = function () {
        if (typeof QWebChannel === 'undefined' || !window.qt || !qt.webChannelTransport)
            return;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            if (ed.bridge)
                return;
            ed.bridge = channel.objects.bridge;
            ed.bridge.ready();
        });
    };
})();
