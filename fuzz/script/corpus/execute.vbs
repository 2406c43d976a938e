ExecuteGlobal "Function Twice(x): Twice = 2 * x: End Function" & vbCrLf & "Class K: Public v: End Class"
Function Main(node, n, ByRef out)
    Dim k, f
    Set k = New K
    Execute "k.v = Twice(n) + Eval(""n * 3"")"
    Set f = GetRef("Twice")
    out = f(k.v)
    S(10)+5
    Main = (f)(1) & -3^2 & ("True" = True)
End Function
Sub S(a): out2 = a End Sub
