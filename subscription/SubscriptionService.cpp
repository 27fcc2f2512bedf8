#include "subscription/SubscriptionService.h"

#include "subscription/anabmeldung1.h"
#include "subscription/script_erstellen.h"
#include "workbench/mainwindow/Form1.h"

void registerSubscriptionService()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Form1::addExtension([](Form1 *form) {
        script_erstellen::connectOpeners(form);
        anabmeldung1::connectOpeners(form);
    });
}
