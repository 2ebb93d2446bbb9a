// TextField: a control without a native control, holding a title and a
// text that its action receives on a click.
#pragma once

void textfield_register();
