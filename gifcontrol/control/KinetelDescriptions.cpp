/*
 * Finds the German help text for a control member in one fixed table. Properties, methods and
 * events share the same flat set of keys, so a name can stand for only one of them.
 */
#include "KinetelDescriptions.h"
#include <QHash>

// The match is exact and case-sensitive: "AutoSize" finds its text, "autosize" gives an empty
// string. Keys must follow the declared spelling, so the event is found as "FinsihedLoading", and
// the tooltip text under the property name "ToolTip", not under its setter.
QString KinetelDescriptions::of(const QString &member)
{
    // Built on the first call and kept until the process ends. The language makes that first
    // construction thread-safe, and the const table is only read afterwards. QString decodes these
    // literals as UTF-8, so the source must stay in that encoding or the umlauts break.
    static const QHash<QString, QString> texts = {
        {"AutoSize", "Legt fest, ob das Control autom. an die Größe der Grafik angepasst werden soll."},
        {"AutoStart", "Legt fest, ob die Animation zur Laufzeit autom. gestartet werden soll, wenn das Formular geladen wird."},
        {"BackColor", "Legt die Hintergrundfarbe des Controls fest oder gibt diese zurück."},
        {"BalloonTip", "Legt fest, ob der ToolTip als Sprechblase angezeigt werden soll."},
        {"BorderStyle", "Legt den Rahmenstil des Controls fest oder gibt diesen zurück."},
        {"ClearBeforeLoop", "Legt fest, ob der Anzeigebereich vor Abspielen der Wiederholung gelöscht werden soll."},
        {"DataStorage", "Legt fest, wie das Control ein zur Designzeit zugewiesenes Bild speichern soll."},
        {"ExtraTime", "Legt eine benutzerdefinierte zusätzliche Zeitspanne zwischem dem Wechsel der einzelnen GIF-Frames fest."},
        {"Filename", "Legt den Dateinamen der Grafik fest, die im Control angezeigt werden soll."},
        {"Hyperlink", "Legt die URL-Adresse fest, die beim Klick auf das Control aufgerufen werden soll."},
        {"LoopCount", "Legt die Wiederholungsrate des Abspielvorgangs fest oder gibt diese zurück."},
        {"MaskColor", "Legt die transparente Hintergrundfarbe fest."},
        {"MousePointer", "Legt fest, welches Symbol für den Mauszeiger angezeigt werden soll."},
        {"ToolTip", "Legt den Text fest, der als ToolTip angezeigt werden soll."},
        {"ToolTipIcon", "Legt das Bildsymbol fest, das im ToolTip angezeigt werden soll."},
        {"ToolTipTitle", "Legt den Text fest, der im ToolTip rechts vom ToolTip-Symbol angezeigt werden soll."},
        {"UseMaskColor", "Legt fest, ob die der MaskColor zugewiesene Farbe als transparente Farbe verwendet werden soll."},
        {"Action", "Steuert das Verhalten der animierten Grafik."},
        {"Refresh", "Zeichnet den Inhalt des Controls neu."},
        {"ShowAboutBox", "Zeigt Informationen über das Steuerelement an."},
        {"Click", "Wird beim Klick auf das Control ausgelöst."},
        {"DblClick", "Wird beim Doppelklick auf das Control ausgelöst."},
        {"MouseDown", "Tritt auf, wenn der Benutzer die Maustaste drückt, während ein Objekt den Fokus hat."},
        {"MouseMove", "Tritt auf, wenn der Benutzer die Maus bewegt."},
        {"MouseUp", "Tritt auf, wenn der Benutzer die Maustaste losläßt, während ein Objekt den Fokus hat."},
        {"StartLoading", "Wird beim Laden einer Webgrafik ausgelöst."},
        {"FinsihedLoading", "Wird ausgelöst, wenn eine Webgrafik vollständig geladen wurde."},
        {"ErrorLoading", "Wird ausgelöst, wenn während des Ladens einer Webgrafik ein Fehler auftritt."},
        {"LoopFinished", "Wird ausgelöst, wenn die angegebene Wiederholrate des Abspielvorgangs erreicht wurde."},
        {"LoopNext", "Wird ausgelöst, nachdem die Animation einmal vollständig abgespielt wurde."},
    };
    // value() returns a default QString for an unknown name and adds no entry, which a const table
    // could not take anyway.
    return texts.value(member);
}
