/*
 * Gives the abstract window interface its defaulted virtual destructor, defined here.
 */
#include "sales/orders/OrderWindow.h"

OrderWindow::~OrderWindow() = default;
