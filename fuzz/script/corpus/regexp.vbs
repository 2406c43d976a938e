Function Main(node, n, ByRef out)
    Dim re, ms, m
    Set re = New RegExp
    re.Pattern = "(\w+)=(\d*)"
    re.Global = True
    re.IgnoreCase = True
    Set ms = re.Execute(node.xml & " a=1 b= c=33")
    For Each m In ms
        out = out & m.FirstIndex & m.SubMatches(1)
    Next
    Main = re.Replace("x=1 y=22", "$2$1$&$$") & re.Test("q")
End Function
