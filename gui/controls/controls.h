// The native controls' component classes, registered in this order by
// components_register: Control, Button and CustomButton, ScrollBar,
// CheckBox, RadioButtonList, ListSelector.
#pragma once

void control_register();
void button_register();
void scrollbar_register();
void checkbox_register();
void radiobuttonlist_register();
void listselector_register();
