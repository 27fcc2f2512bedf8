#pragma once

// Attaches the sign-up service's windows (template installer, script generator,
// subscription mailbox) to the main window's hooks; called once at start, before
// the first window opens.
void registerSubscriptionService();
